# shellcheck shell=bash
# Sourced with the Wine prefix PREFIX as its argument: the environment every
# Wine process of the project runs in. Wine's menu builder would write desktop
# entries into the user's home, and its .NET and HTML engines are not needed.
# Wine's messages stay quiet but for a crash, a library that cannot load and
# memory that cannot be mapped, so that a program that fails before it prints
# anything still says why.
export WINEPREFIX=$1 WINEDEBUG=-all,err+seh,err+module,err+virtual WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
