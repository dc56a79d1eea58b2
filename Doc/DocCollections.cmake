# The item collection template and the collections built on it: groups, solo,
# users, roles and custom control panels; the folder indexes of devices and
# amplifiers.
target_sources(KXDocObjects PRIVATE
  DocObjMap.h DocXml.h
  FolderIndexMap.h FolderIndexMap.cpp
  Grps.h Grps.cpp
  Solo.h Solo.cpp
  Users.h Users.cpp
  Roles.h Roles.cpp
  CCPanels.h CCPanels.cpp)

tarnel_add_test(doc_collections_tests PREFIX doc.
  SOURCES
    tests/CollectionTestSupport.h
    tests/DocObjMapTest.cpp
    tests/UpdateLockTest.cpp
    tests/GrpsTest.cpp
    tests/SoloTest.cpp
    tests/UsersTest.cpp
    tests/RolesTest.cpp
    tests/CCPanelsTest.cpp
  LIBS KXDocObjects KXCommon KXPlatform Qt6::Core Qt6::Xml)
