# Helpers shared by every subsystem's and test folder's CMakeLists.txt.

# Precompiled Qt headers. Parsing Qt's headers is much of the work of
# compiling a file here, so they are parsed once per build instead of once per
# file. GCC takes a precompiled header only where the Qt module macros it
# depends on (QT_GUI_LIB, ...) agree with the file's, so there is one set per
# level of Qt use: kestrune_pch_core, kestrune_pch_gui and kestrune_pch_widgets,
# chosen for each library, program and test by the Qt modules it links. A file
# whose macros differ anyway is compiled from the headers as before
# (-Winvalid-pch says so).
set(KESTRUNE_PCH_CORE_HEADERS
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
    <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject> <QPointer>
    <QRegularExpression> <QSet> <QString> <QStringList> <QThread> <QTimer> <QUrl>)
set(KESTRUNE_PCH_GUI_HEADERS ${KESTRUNE_PCH_CORE_HEADERS} <QIcon> <QImage> <QPixmap>)
set(KESTRUNE_PCH_WIDGETS_HEADERS ${KESTRUNE_PCH_GUI_HEADERS}
    <QApplication> <QCheckBox> <QDialog> <QLabel> <QListWidget> <QMessageBox> <QPushButton>
    <QScrollArea> <QTextEdit> <QTreeWidget> <QWidget>)

# kestrune_add_pch_hosts(): the three targets that own the precompiled headers.
function(kestrune_add_pch_hosts)
    foreach(level core gui widgets)
        add_library(kestrune_pch_${level} STATIC ${CMAKE_SOURCE_DIR}/cmake/PrecompiledHost.cpp)
    endforeach()
    target_link_libraries(kestrune_pch_core PUBLIC Qt6::Core)
    target_link_libraries(kestrune_pch_gui PUBLIC Qt6::Gui)
    target_link_libraries(kestrune_pch_widgets PUBLIC Qt6::Widgets)
    target_precompile_headers(kestrune_pch_core PRIVATE ${KESTRUNE_PCH_CORE_HEADERS})
    target_precompile_headers(kestrune_pch_gui PRIVATE ${KESTRUNE_PCH_GUI_HEADERS})
    target_precompile_headers(kestrune_pch_widgets PRIVATE ${KESTRUNE_PCH_WIDGETS_HEADERS})
endfunction()

# kestrune_use_precompiled_qt(<target> <link items>...)
# The target reuses the precompiled headers of the level of Qt its link items
# reach, directly or through our libraries; none when they reach no Qt.
function(kestrune_use_precompiled_qt target)
    if(NOT KESTRUNE_PRECOMPILED_HEADERS)
        return()
    endif()
    set(queue ${ARGN})
    set(seen "")
    set(level "")
    while(queue)
        list(POP_FRONT queue item)
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(item STREQUAL "Qt6::Widgets")
            set(level widgets)
        elseif(item STREQUAL "Qt6::Gui" AND NOT level STREQUAL "widgets")
            set(level gui)
        elseif(item STREQUAL "Qt6::Core" AND level STREQUAL "")
            set(level core)
        elseif(item MATCHES "^kestrune_" AND TARGET ${item})
            get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND queue ${links})
            endif()
        endif()
    endwhile()
    if(level)
        target_precompile_headers(${target} REUSE_FROM kestrune_pch_${level})
    endif()
endfunction()

# kestrune_add_library(<name> [DEPS <targets>...])
# A static library "kestrune_<name>" of every .cpp/.h/.ui/.qrc file directly
# in the calling folder (sub-folders are libraries of their own).
function(kestrune_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(kestrune_${name} STATIC ${sources})
    target_include_directories(kestrune_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kestrune_${name} PUBLIC ${ARG_DEPS})
    kestrune_use_precompiled_qt(kestrune_${name} ${ARG_DEPS})
endfunction()

# The shared test files (reference backups, real sample files) lie in "shared"
# beside the checkout, or beside the folder of worktrees a checkout sits in.
# Tests find it through KESTRUNE_SHARED_DIR and skip what needs it when absent.
set(KESTRUNE_SHARED_DIR ${CMAKE_SOURCE_DIR}/../shared)
if(NOT EXISTS ${KESTRUNE_SHARED_DIR} AND EXISTS ${CMAKE_SOURCE_DIR}/../../shared)
    set(KESTRUNE_SHARED_DIR ${CMAKE_SOURCE_DIR}/../../shared)
endif()

# kestrune_add_test(<name> SOURCES <files>... LIBS <targets>... [ENV <VAR=value>...])
# One QtTest executable run by CTest, headless.
function(kestrune_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    # QtTest's headers are not precompiled: they depend on QT_TESTCASE_BUILDDIR,
    # which differs from test folder to test folder.
    kestrune_use_precompiled_qt(${name} ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTRUNE_SOURCE_DIR=${CMAKE_SOURCE_DIR};KESTRUNE_BINARY_DIR=${CMAKE_BINARY_DIR};KESTRUNE_SHARED_DIR=${KESTRUNE_SHARED_DIR};${ARG_ENV}")
endfunction()

# kestrune_add_bench(<name> LIBS <targets>... SMALL <arguments>...)
# A benchmark program built from <name>.cpp. It prints figures and is never
# timed: CTest runs it once as "<name>_small" with the small SMALL arguments,
# headless, so that it keeps building and working.
function(kestrune_add_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS;SMALL" ${ARGN})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    kestrune_use_precompiled_qt(${name} ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${name}_small COMMAND ${name} ${ARG_SMALL})
    set_tests_properties(${name}_small PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
