# Fails the configure step when the Debian changelog or the AppStream metainfo names
# another version than project(): a package must never be built under a stale one.
string(REPLACE "." "\\." version_re "${PROJECT_VERSION}")

set(changelog "${PROJECT_SOURCE_DIR}/debian/changelog")
if(EXISTS "${changelog}")
  file(READ "${changelog}" head LIMIT 200)
  string(REGEX MATCH "^[^\n]*" newest "${head}")
  # A native package: the version is the project's, with no Debian revision.
  if(NOT newest MATCHES "^${PROJECT_NAME} \\(${version_re}\\) ")
    message(FATAL_ERROR "debian/changelog starts with \"${newest}\", not version ${PROJECT_VERSION}")
  endif()
endif()

file(READ "${PROJECT_SOURCE_DIR}/resources/org.example.prygunets.metainfo.xml" metainfo)
# The newest release comes first.
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\"")
  message(FATAL_ERROR "the metainfo lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, not ${PROJECT_VERSION}")
endif()
