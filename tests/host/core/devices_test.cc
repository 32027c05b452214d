// timer.device, unknown devices and the debug output.
#include <gtest/gtest.h>

#include <string>

#include "host/devices.h"

namespace {

TEST(Timer, SystemTimeThroughTheDeviceNeverGoesBack) {
  TimeRequest tr{};
  ASSERT_EQ(OpenDevice("timer.device", UNIT_MICROHZ, &tr.Request, 0), 0);
  tr.Request.io_Command = TR_GETSYSTIME;
  ASSERT_EQ(DoIO(&tr.Request), 0);
  TimeVal later;
  GetSysTime(&later);
  // Microseconds count only within the same second; 5 s 10 µs is later than 4 s 900000 µs.
  // GetSysTime ran second, so it may be equal but not earlier.
  EXPECT_TRUE(later.Seconds > tr.Time.Seconds ||
              (later.Seconds == tr.Time.Seconds && later.Microseconds >= tr.Time.Microseconds));
  EXPECT_LT(later.Microseconds, 1000000u);
  // The device is still open here, so the error is about the command and not the request.
  tr.Request.io_Command = CMD_WRITE;
  EXPECT_EQ(DoIO(&tr.Request), IOERR_NOCMD);
  CloseDevice(&tr.Request);
  EXPECT_EQ(DoIO(&tr.Request), IOERR_OPENFAIL);  // closed
}

TEST(Devices, UnknownNamesDoNotOpen) {
  IOStdReq io{};
  EXPECT_EQ(OpenDevice("nosuch.device", 0, reinterpret_cast<IORequest *>(&io), 0), IOERR_OPENFAIL);
  EXPECT_EQ(io.io_Device, nullptr);
  EXPECT_EQ(OpenDevice("clipboard.device", 999, reinterpret_cast<IORequest *>(&io), 0),
            IOERR_OPENFAIL);
}

TEST(Debug, KprintfGoesToTheSinkOrNowhere) {
  std::string seen;
  host::SetDebugSink([&](const std::string &s) { seen += s; });
  kprintf("[Test]: %s %d 0x%x\n", "value", -3, 255u);
  // Long output has to arrive whole, not cut to the size of some formatting buffer.
  std::string longText(1000, 'x');
  kprintf("%s", longText.c_str());
  EXPECT_EQ(seen, "[Test]: value -3 0xff\n" + longText);
  // The sink refers to the local string seen, so it must be gone before the test ends.
  host::SetDebugSink({});
  // The variable may be set in the environment the tests run in. Setting it between two calls also
  // checks that kprintf doesn't keep an earlier answer.
  unsetenv("QIRO_DEBUG");
  testing::internal::CaptureStderr();
  kprintf("quiet\n");
  setenv("QIRO_DEBUG", "1", 1);
  kprintf("loud\n");
  unsetenv("QIRO_DEBUG");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");
}

}  // namespace
