# The embedded files, decoded as the plug-in decodes them.
korvel_add_test(ResourceTests SOURCES
    tests/BackgroundImageTest.cpp)
target_link_libraries(ResourceTests PRIVATE KorvelResources)
