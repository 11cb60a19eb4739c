# Runs at install time: refreshes the desktop-entry cache and makes lumeno-desktop the handler of
# "lumeno:" links for the installing user. Quietly skipped where the XDG tools are missing.
set(apps "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
if(UPDATE_DESKTOP_DATABASE)
  execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" "${apps}" RESULT_VARIABLE ignored)
endif()
find_program(XDG_MIME xdg-mime)
if(XDG_MIME AND NOT "$ENV{DESTDIR}")
  execute_process(COMMAND "${XDG_MIME}" default com.lumeno.desktop.desktop x-scheme-handler/lumeno
                  RESULT_VARIABLE ignored)
endif()
