// locale: catalogs and character set conversion.
#pragma once

#include "host/locale/catalog.h"
#include "host/locale/charset.h"
