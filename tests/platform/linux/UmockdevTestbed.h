// SPDX-License-Identifier: Apache-2.0
// A umockdev testbed for the tests of the udev layer: a private /sys and /dev that libudev and
// the port opener see instead of the machine's, while the test program runs under
// umockdev-wrapper. Released at the end of the test, which removes its temporary folder.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <umockdev.h>
#include <unistd.h>

#include <string>

namespace lorvane::platform::testing {

inline const std::string kUsbSerialPorts =
    std::string(LORVANE_TEST_DATA) + "/umockdev/usb-serial-ports.umockdev";

// sysfs paths of the USB devices in usb-serial-ports.umockdev.
inline constexpr const char* kDualPortChip = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";

class UmockdevTestbed {
  public:
    UmockdevTestbed() : testbed(umockdev_testbed_new()) {}
    ~UmockdevTestbed() { g_object_unref(testbed); }
    UmockdevTestbed(const UmockdevTestbed&) = delete;
    UmockdevTestbed& operator=(const UmockdevTestbed&) = delete;

    // Asks only after the testbed exists: umockdev caches its first answer.
    static bool Active() { return umockdev_in_mock_environment(); }

    bool AddFromFile(const std::string& path) {
        GError* error = nullptr;
        const bool added = umockdev_testbed_add_from_file(testbed, path.c_str(), &error);
        if (error != nullptr) {
            ADD_FAILURE() << "umockdev: " << error->message;
            g_error_free(error);
        }
        return added;
    }

    // Sends the "remove" uevent and then removes the device with its children, as unplugging
    // does: the listener sees the event after sysfs is gone.
    void Unplug(const char* syspath) {
        umockdev_testbed_uevent(testbed, syspath, "remove");
        umockdev_testbed_remove_device(testbed, syspath);
    }

    // What the program under test has written to the port `devnode` ("/dev/ttyUSB0") so far.
    std::string Received(const char* devnode) {
        const int master = umockdev_testbed_get_dev_fd(testbed, devnode);
        std::string received;
        char buffer[64];
        pollfd waiting{.fd = master, .events = POLLIN, .revents = 0};
        while (master >= 0 && poll(&waiting, 1, 100) > 0 && (waiting.revents & POLLIN) != 0) {
            const ssize_t count = read(master, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
        }
        return received;
    }

    void Uevent(const char* syspath, const char* action) {
        umockdev_testbed_uevent(testbed, syspath, action);
    }

  private:
    UMockdevTestbed* testbed;
};

}  // namespace lorvane::platform::testing

// Fails the test at once when the program does not run under umockdev-wrapper.
#define ASSERT_UMOCKDEV_ACTIVE()                                         \
    ASSERT_TRUE(::lorvane::platform::testing::UmockdevTestbed::Active()) \
        << "run this test program through umockdev-wrapper (ctest does)"
