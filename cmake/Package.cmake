# The Debian package, made by CPack from an install of the release build configured with the
# prefix /usr (the "package" preset; scripts/package). Only what is installed goes in: the
# program, drivetally-cli and their files, never the tests, the benchmark or the tools.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drivetally)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "running costs and upkeep of a household's automobiles")
set(CPACK_PACKAGE_DESCRIPTION
    "Drivetally keeps the running costs and upkeep of a household's automobiles,
one database file per set of cars: a fuel log with the distance and fuel
economy of every fill-up, recurring upkeep tasks due every so many months
or miles with a check of what is due, maintenance work and other expenses,
the costs per mile, week, month and year, printed reports, monthly graphs,
and loan and lease calculators.
.
drivetally-cli does the same work without a window, for scripts and
schedulers; a systemd user timer reminds of the tasks that are due.")
set(DRIVETALLY_PACKAGE_MAINTAINER "The Drivetally developers <developers@drivetally.invalid>"
    CACHE STRING "The Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT ${DRIVETALLY_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link, as dpkg-shlibdeps finds them; then what Qt only recommends
# and the program cannot do without: the SQLite driver of Qt Sql, and a session bus for the
# reminder's notification.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, default-dbus-session-bus | dbus-session-bus")
# Qt's own dialogs in the user's language; a native window under Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
