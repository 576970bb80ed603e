# Scripted stand-in for the user-name/password dialog, linked by tests instead of the
# application's dialog window.
add_library(scripted_pwd_dialog STATIC ${CMAKE_CURRENT_LIST_DIR}/scripted_pwd_dialog.cpp)
target_include_directories(scripted_pwd_dialog PUBLIC ${PROJECT_SOURCE_DIR})
