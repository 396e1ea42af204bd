; Example installer: downloads two files with Brisomel.dll and finds the
; user's local application data folder.
;
;   makensis -DBRISOMEL_DLL=/path/to/Brisomel.dll -DBASE_URL=http://127.0.0.1:8000 \
;            -DOUT_FILE=brisomel-example.exe brisomel-example.nsi
;   brisomel-example.exe /S /D=C:\some\folder      (silent)
;
; Every export of Brisomel.dll uses the caller-cleans-up convention, so each
; System::Call ends with the ?c option. Strings are UTF-16 (w): a Unicode
; installer is needed. List arguments separate their entries by spaces.
; Exit code: 0 when every step succeeded, 2 when the download failed, 3 when
; the folder could not be found.

Unicode true
!include LogicLib.nsh

!ifndef BRISOMEL_DLL
  !define BRISOMEL_DLL "Brisomel.dll"
!endif
!ifndef BASE_URL
  !define BASE_URL "http://127.0.0.1:8000"
!endif
!ifndef OUT_FILE
  !define OUT_FILE "brisomel-example.exe"
!endif

Name "Brisomel example"
OutFile "${OUT_FILE}"
InstallDir "$TEMP\brisomel-example"
RequestExecutionLevel user
ShowInstDetails show

Section "Download"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Brisomel.dll" "${BRISOMEL_DLL}"
  CreateDirectory "$INSTDIR"

  ; The n-th URL goes into the n-th path.
  StrCpy $1 "${BASE_URL}/bytes/100000 ${BASE_URL}/bytes/2500"
  StrCpy $2 "$INSTDIR\first.bin $INSTDIR\second.bin"

  retry:
  ${If} ${Silent}
    System::Call "$PLUGINSDIR\Brisomel.dll::HTTPDownloadInSilent(w r1, w r2) i .r0 ?c"
  ${Else}
    ; Under the module's progress dialog.
    System::Call "$PLUGINSDIR\Brisomel.dll::HTTPDownload(w r1, w r2) i .r0 ?c"
  ${EndIf}
  ${If} $0 != 1
    DetailPrint "download failed ($0)"
    ${IfNot} ${Silent}
      ; 1 when the user chose "Try Again".
      System::Call "$PLUGINSDIR\Brisomel.dll::ShowErrorWindow() i .r0 ?c"
      StrCmp $0 1 retry
    ${EndIf}
    FileOpen $9 "$INSTDIR\result.txt" w
    FileWrite $9 "download=0$\r$\n"
    FileClose $9
    SetErrorLevel 2
    Quit
  ${EndIf}
  DetailPrint "downloaded: $2"

  ; "Yes" (exactly) would ask for the console user's folder; any other text
  ; means the user the installer runs as. The output buffer (w .r3) is the
  ; System plug-in's string buffer, larger than the 261 characters needed.
  System::Call "$PLUGINSDIR\Brisomel.dll::GetLocalAppData(w 'No', w .r3) ?c"
  ${If} $3 == ""
    SetErrorLevel 3
    Quit
  ${EndIf}
  DetailPrint "local application data: $3"

  FileOpen $9 "$INSTDIR\result.txt" w
  FileWrite $9 "download=1$\r$\n"
  FileWrite $9 "localappdata=$3$\r$\n"
  FileClose $9
  SetErrorLevel 0
SectionEnd
