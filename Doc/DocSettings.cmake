# The workstation preferences with their settings file, the clock and log
# setups, the device-description tables and the link records.
target_sources(KXDocObjects PRIVATE
  Preference.h Preference.cpp
  PreferenceGroup.h PreferenceGroup.cpp
  PreferenceData.h PreferenceData.cpp
  ClockSetup.h ClockSetup.cpp
  LogSetup.h LogSetup.cpp
  DescAttrMaps.h DescAttrMaps.cpp
  LinkRecords.h LinkRecords.cpp)
target_link_libraries(KXDocObjects PUBLIC Qt6::Xml)

tarnel_add_test(doc_settings_tests PREFIX doc.
  SOURCES
    tests/main.cpp
    tests/PreferenceDataTest.cpp
    tests/ClockSetupTest.cpp
    tests/LogSetupTest.cpp
    tests/DescAttrMapsTest.cpp
    tests/LinkRecordsTest.cpp
    tests/SettingsServicesTest.cpp
  LIBS KXDocTestSupport KXDocObjects KXCommon KXPlatform Qt6::Core Qt6::Xml
  DEFINITIONS
    TARNEL_DOC_SETTINGS_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
