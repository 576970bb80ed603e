# Scripted stand-in for the account-selection dialog, linked by tests instead of the
# application's dialog window.
add_library(scripted_select_dialog STATIC ${CMAKE_CURRENT_LIST_DIR}/scripted_select_dialog.cpp)
target_include_directories(scripted_select_dialog PUBLIC ${PROJECT_SOURCE_DIR})
