# The memories' side of the document: component database discovery, the
# component items, the memories and their collection.
target_sources(KXDocObjects PRIVATE
  Mems/CMakeInterface.h Mems/CMakeInterface.cpp
  Mems/Cpt.h Mems/Cpt.cpp
  Mems/MemEngineAccess.h Mems/MemEngineAccess.cpp
  Mems/Mem.h Mems/Mem.cpp Mems/MemLinks.cpp Mems/MemCpts.cpp
  Mems/Mems.h Mems/Mems.cpp)
target_include_directories(KXDocObjects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Mems)
target_link_libraries(KXDocObjects PUBLIC KXDatabaseInterface KXMemEngineInterface)

# The discovery and the memories against the real databases and the real
# memory engine, registered into the test's own registry.
tarnel_add_test(doc_memories_tests PREFIX doc.
  SOURCES
    tests/main.cpp
    tests/MemTestSupport.h tests/MemTestSupport.cpp
    tests/CMakeInterfaceTest.cpp
    tests/MemTest.cpp
    tests/MemsTest.cpp
  LIBS KXDocObjects KXTestDatabases KXCommon KXPlatform Qt6::Core ${CMAKE_DL_LIBS}
  DEFINITIONS TARNEL_MEM_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures/mems")
add_dependencies(doc_memories_tests KXMemEngine)
