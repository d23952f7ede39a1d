# cmake --install: the program, its desktop entry and its icon.
include(GNUInstallDirs)
install(TARGETS rangeledger RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT rangeledger)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/org.rangeledger.Zielkasse.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT rangeledger)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/rangeledger.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT rangeledger)
