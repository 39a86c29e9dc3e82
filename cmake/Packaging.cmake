# SPDX-License-Identifier: Apache-2.0
# The Debian packages, made by CPack from the install rules' components:
#   lorvane        the desktop program (Qt 6), its desktop entry, metadata, icons and manual page
#   lorvane-cli    the command-line tool without Qt, for headless stations; the udev rule and the
#                  bash completion, which the desktop program uses too
#   lorvane-bench  the simulated port library and the bench template, apart from the programs so
#                  that a real installation never loads the simulator
# Dependencies on system libraries come from dpkg-shlibdeps. Build with `cpack --preset dev` (or
# release) after building; the packages land in the build folder's packages/.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VENDOR "The Lorvane developers")
set(CPACK_PACKAGE_CONTACT "${LORVANE_MAINTAINER}")
# Each package's description starts with its own summary line; CPack would put the project's
# summary before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL lorvane lorvane-cli lorvane-bench)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_LORVANE_PACKAGE_NAME lorvane)
set(CPACK_COMPONENT_LORVANE_DEPENDS lorvane-cli)
set(CPACK_DEBIAN_LORVANE_PACKAGE_SUGGESTS lorvane-bench)
set(CPACK_DEBIAN_LORVANE_DESCRIPTION
    "USB identity configurator for ZOQ USB-to-serial chips
Lorvane reads and writes the USB identity that ZOQ USB-to-serial converter
chips keep in their configuration memory: vendor and product ID, bcdDevice,
maximum bus current, power mode, remote wake-up, CTS/RTS flow control and the
manufacturer, product and serial strings. It saves configurations to .cfg
files and generates Windows driver packages for new vendor and product IDs.

This package holds the desktop program.")

set(CPACK_DEBIAN_LORVANE-CLI_PACKAGE_NAME lorvane-cli)
set(CPACK_DEBIAN_LORVANE-CLI_PACKAGE_SUGGESTS lorvane-bench)
# The production store's SOCI back ends are loaded by name at run time, which dpkg-shlibdeps
# cannot see: SQLite for the default store, PostgreSQL for several stations. So is libudev, which
# the programs load on the real system's first use (the window depends on this package).
set(CPACK_DEBIAN_LORVANE-CLI_PACKAGE_DEPENDS "libsoci-sqlite3-4.0, libudev1")
set(CPACK_DEBIAN_LORVANE-CLI_PACKAGE_RECOMMENDS libsoci-postgresql4.0)
set(CPACK_DEBIAN_LORVANE-CLI_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/deb/lorvane-cli/postinst
    ${PROJECT_SOURCE_DIR}/packaging/deb/lorvane-cli/postrm)
set(CPACK_DEBIAN_LORVANE-CLI_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_LORVANE-CLI_DESCRIPTION
    "USB identity configurator for ZOQ USB-to-serial chips (command line)
lorvane-cli runs the commands of the Lorvane window without a window, for
scripts, test farms and production lines: list the chips, read, write and
restore their USB identity, save and load .cfg files and generate driver
packages. It needs no display and no Qt.

This package also holds the udev rule that gives the logged-in user access
to the chips' serial ports, so that Lorvane never needs root.")

set(CPACK_DEBIAN_LORVANE-BENCH_PACKAGE_NAME lorvane-bench)
set(CPACK_DEBIAN_LORVANE-BENCH_PACKAGE_ENHANCES "lorvane, lorvane-cli")
set(CPACK_DEBIAN_LORVANE-BENCH_DESCRIPTION
    "simulated ZOQ chips for Lorvane
The simulated bench of Lorvane: a substitute for the maker's port library
that answers for simulated USB-to-serial chips, and the template from which
every new bench is made. With it, lorvane --simulate and lorvane-cli
--simulate work without hardware, for trying the programs and for tests.

The library is kept in a folder of its own, so that the programs working on
real chips never load it.")

include(CPack)
