/*
 * Gives the printing tests a one-time set-up of the gadget classes and a cache of generated PDF
 * documents, and reads page numbers back out of PostScript. The set-up result, the run's directory
 * and the cache are function statics, shared by the whole test program.
 */
#include "printing_test.h"

#include <map>
#include <sstream>

#include "host/display/headless/headless.h"
#include "arrowstring_class.h"
#include "pagenumberclass.h"

namespace printing_test {

void useClasses()
{
    // The display comes first, then the classes. A failure is remembered, so later calls fail too.
    static bool made = [] {
        qiro::display::HeadlessDisplay::get();
        return create_QIRONumberGeneratorClass() && create_ArrowStringClass();
    }();
    ASSERT_TRUE(made);
}

const fixtures::TempDir &scratch()
{
    static fixtures::TempDir dir;
    return dir;
}

std::string document(int count)
{
    static std::map<int, std::string> made;
    auto it = made.find(count);
    if (it != made.end())
        return it->second;
    const std::string path = scratch() / ("pages" + std::to_string(count) + ".pdf");
    fixtures::writeMultiPage(path, count);
    return made[count] = path;
}

std::vector<int> pagesOf(const std::string &postscript)
{
    std::vector<int> pages;
    std::istringstream in(postscript);
    std::string line;
    // The prefix is eight characters long, so "%%Page: 3 3" yields 3, while "%%Pages: 3" does not
    // match.
    while (std::getline(in, line))
        if (line.rfind("%%Page: ", 0) == 0)
            pages.push_back(std::stoi(line.substr(8)));
    return pages;
}

}  // namespace printing_test
