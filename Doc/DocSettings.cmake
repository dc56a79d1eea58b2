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
    tests/DocTestSupport.h tests/DocTestSupport.cpp tests/ServerDouble.h
    tests/PreferenceDataTest.cpp
    tests/ClockSetupTest.cpp
    tests/LogSetupTest.cpp
    tests/DescAttrMapsTest.cpp
    tests/LinkRecordsTest.cpp
    tests/SettingsServicesTest.cpp
  LIBS KXDocObjects KXCommon KXPlatform Qt6::Core Qt6::Xml ${CMAKE_DL_LIBS}
  DEFINITIONS
    TARNEL_DOC_SETTINGS_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
    TARNEL_REGSVR="$<TARGET_FILE:regsvr>"
    TARNEL_DOC_SERVER="$<TARGET_FILE:KXDoc>"
    TARNEL_TRANSLATOR_DOUBLE="$<TARGET_FILE:KXTranslatorDouble>"
    TARNEL_EDITOR_DOUBLE="$<TARGET_FILE:KXEditorDouble>")
add_dependencies(doc_settings_tests regsvr KXDoc KXTranslatorDouble KXEditorDouble)
