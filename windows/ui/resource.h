#pragma once

// The window's template and its controls, shared by the resource script and
// the code.
#define IDD_FORM1 100
// The progress window of a download.
#define IDD_DOWNLOAD 101
// The program's icon, in the program's own resources: the first icon of an
// executable is the one the shell shows.
#define IDI_PROGRAM 1

#define IDC_GROUPBOX1 1001
#define IDC_GROUPBOX2 1002
#define IDC_LABEL1 1011
#define IDC_LABEL2 1012
#define IDC_LABEL3 1013
#define IDC_LABEL4 1014
#define IDC_LABEL5 1015
#define IDC_LABEL6 1016
#define IDC_LABELEDEDIT1 1021
#define IDC_LABELEDEDIT2 1022
#define IDC_LABELEDEDIT3 1023
#define IDC_LABELEDEDIT4 1024
#define IDC_LABELEDEDIT5 1025
#define IDC_LABELEDEDIT6 1026
#define IDC_SPEEDBUTTON1 1031
#define IDC_MEMO1 1041
#define IDC_BUTTON1 1051
#define IDC_BUTTON2 1052
#define IDC_BUTTON3 1053
#define IDC_CHECKBOX1 1054
#define IDC_DOWNLOAD_NAME 1061
#define IDC_DOWNLOAD_BYTES 1062
#define IDC_DOWNLOAD_BAR 1063
