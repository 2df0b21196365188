# Run at build time (cmake -P) with REGISTRY set to the device root's registry file and INSTALLED
# to the build's own copy of the install registry (which the program never touches): writes what
# the installer leaves in the registry — the install path, the install mode that asks for the
# first-run defaults, one Multilingual subkey per user-interface language with its libraries,
# and the recorded voice with its prompt folder. A registry that exists already is left alone:
# it holds the settings of earlier runs (delete it to install afresh).
set(ROOT "HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37")
file(WRITE "${INSTALLED}"
  "Windows Registry Editor Version 5.00\n"
  "\n"
  "[${ROOT}]\n"
  "\"InstallPath\"=\"\\\\Program Files\\\\TarvomaQ37\"\n"
  "\"InstallMode\"=\"new\"\n"
  "\n"
  "[${ROOT}\\Multilingual]\n"
  "\n"
  "[${ROOT}\\Multilingual\\ChineseTW]\n"
  "\"CodePage\"=dword:000003b6\n"
  "\"LangName\"=\"繁體中文\"\n"
  "\"DLLNAME_P\"=\"Q37TC_P.dll\"\n"
  "\"DLLNAME_L\"=\"Q37TC_L.dll\"\n"
  "\"DLLNAME_S\"=\"Q37TC_S.dll\"\n"
  "\n"
  "[${ROOT}\\InstVoice]\n"
  "\n"
  "[${ROOT}\\InstVoice\\國語]\n"
  "@=\"\\\\Program Files\\\\TarvomaQ37\\\\Voice\"\n"
  "\n"
  "[${ROOT}\\Option]\n"
  "\"VerbalPath\"=\"\\\\Program Files\\\\TarvomaQ37\\\\Voice\"\n")
if(NOT EXISTS "${REGISTRY}")
  file(COPY_FILE "${INSTALLED}" "${REGISTRY}")
endif()
