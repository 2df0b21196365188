/* Constants of the resource scripts: window, dialog and control styles, and the common ids.
   Only the resource compiler reads this file; program code takes its constants from the
   platform headers. */
#ifndef TARVOMA_RESDEFS_H
#define TARVOMA_RESDEFS_H

#ifndef RC_INVOKED
#error "resdefs.h is for resource scripts only"
#endif

/* Window styles. */
#define WS_OVERLAPPED    0x00000000L
#define WS_POPUP         0x80000000L
#define WS_CHILD         0x40000000L
#define WS_VISIBLE       0x10000000L
#define WS_DISABLED      0x08000000L
#define WS_CLIPSIBLINGS  0x04000000L
#define WS_CLIPCHILDREN  0x02000000L
#define WS_CAPTION       0x00C00000L
#define WS_BORDER        0x00800000L
#define WS_DLGFRAME      0x00400000L
#define WS_VSCROLL       0x00200000L
#define WS_HSCROLL       0x00100000L
#define WS_SYSMENU       0x00080000L
#define WS_THICKFRAME    0x00040000L
#define WS_GROUP         0x00020000L
#define WS_TABSTOP       0x00010000L

/* Extended window styles. */
#define WS_EX_DLGMODALFRAME  0x00000001L
#define WS_EX_TOPMOST        0x00000008L
#define WS_EX_WINDOWEDGE     0x00000100L
#define WS_EX_CLIENTEDGE     0x00000200L
#define WS_EX_CONTROLPARENT  0x00010000L
#define WS_EX_STATICEDGE     0x00020000L
#define WS_EX_NODRAG         0x40000000L
#define WS_EX_CAPTIONOKBTN   0x80000000L

/* Dialog styles. */
#define DS_ABSALIGN      0x0001L
#define DS_3DLOOK        0x0004L
#define DS_FIXEDSYS      0x0008L
#define DS_SETFONT       0x0040L
#define DS_MODALFRAME    0x0080L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL       0x0400L
#define DS_CENTER        0x0800L

/* Buttons. */
#define BS_PUSHBUTTON      0x0000L
#define BS_DEFPUSHBUTTON   0x0001L
#define BS_CHECKBOX        0x0002L
#define BS_AUTOCHECKBOX    0x0003L
#define BS_RADIOBUTTON     0x0004L
#define BS_3STATE          0x0005L
#define BS_AUTO3STATE      0x0006L
#define BS_GROUPBOX        0x0007L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_OWNERDRAW       0x000BL
#define BS_LEFTTEXT        0x0020L
#define BS_BITMAP          0x0080L
#define BS_LEFT            0x0100L
#define BS_RIGHT           0x0200L
#define BS_CENTER          0x0300L
#define BS_TOP             0x0400L
#define BS_BOTTOM          0x0800L
#define BS_VCENTER         0x0C00L
#define BS_PUSHLIKE        0x1000L
#define BS_MULTILINE       0x2000L
#define BS_NOTIFY          0x4000L
#define BS_FLAT            0x8000L

/* Edit controls. */
#define ES_LEFT          0x0000L
#define ES_CENTER        0x0001L
#define ES_RIGHT         0x0002L
#define ES_MULTILINE     0x0004L
#define ES_UPPERCASE     0x0008L
#define ES_LOWERCASE     0x0010L
#define ES_PASSWORD      0x0020L
#define ES_AUTOVSCROLL   0x0040L
#define ES_AUTOHSCROLL   0x0080L
#define ES_NOHIDESEL     0x0100L
#define ES_READONLY      0x0800L
#define ES_WANTRETURN    0x1000L
#define ES_NUMBER        0x2000L

/* Static controls. */
#define SS_LEFT          0x0000L
#define SS_CENTER        0x0001L
#define SS_RIGHT         0x0002L
#define SS_ICON          0x0003L
#define SS_BLACKRECT     0x0004L
#define SS_GRAYRECT      0x0005L
#define SS_WHITERECT     0x0006L
#define SS_LEFTNOWORDWRAP 0x000CL
#define SS_BITMAP        0x000EL
#define SS_NOPREFIX      0x0080L
#define SS_NOTIFY        0x0100L
#define SS_CENTERIMAGE   0x0200L
#define SS_REALSIZEIMAGE 0x0800L
#define SS_SUNKEN        0x1000L

/* List boxes. */
#define LBS_NOTIFY            0x0001L
#define LBS_SORT              0x0002L
#define LBS_OWNERDRAWFIXED    0x0010L
#define LBS_HASSTRINGS        0x0040L
#define LBS_NOINTEGRALHEIGHT  0x0100L
#define LBS_EXTENDEDSEL       0x0800L
#define LBS_DISABLENOSCROLL   0x1000L

/* Combo boxes. */
#define CBS_SIMPLE            0x0001L
#define CBS_DROPDOWN          0x0002L
#define CBS_DROPDOWNLIST      0x0003L
#define CBS_OWNERDRAWFIXED    0x0010L
#define CBS_AUTOHSCROLL       0x0040L
#define CBS_SORT              0x0100L
#define CBS_HASSTRINGS        0x0200L
#define CBS_NOINTEGRALHEIGHT  0x0400L

/* Scroll bars. */
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

/* Common controls: class names and styles. */
#define WC_LISTVIEW   "SysListView32"
#define WC_TABCONTROL "SysTabControl32"
#define UPDOWN_CLASS  "msctls_updown32"

#define LVS_ICON            0x0000L
#define LVS_REPORT          0x0001L
#define LVS_SMALLICON       0x0002L
#define LVS_LIST            0x0003L
#define LVS_SINGLESEL       0x0004L
#define LVS_SHOWSELALWAYS   0x0008L
#define LVS_SHAREIMAGELISTS 0x0040L
#define LVS_AUTOARRANGE     0x0100L
#define LVS_OWNERDRAWFIXED  0x0400L
#define LVS_OWNERDATA       0x1000L
#define LVS_NOCOLUMNHEADER  0x4000L

#define UDS_WRAP        0x0001L
#define UDS_SETBUDDYINT 0x0002L
#define UDS_ALIGNRIGHT  0x0004L
#define UDS_ALIGNLEFT   0x0008L
#define UDS_AUTOBUDDY   0x0010L
#define UDS_ARROWKEYS   0x0020L
#define UDS_HORZ        0x0040L

#define TCS_BOTTOM 0x0002L

/* Item types and states of extended menus. */
#define MFT_STRING       0x00000000L
#define MFT_MENUBARBREAK 0x00000020L
#define MFT_MENUBREAK    0x00000040L
#define MFT_SEPARATOR    0x00000800L
#define MFT_RIGHTJUSTIFY 0x00004000L
#define MFS_ENABLED      0x00000000L
#define MFS_GRAYED       0x00000003L
#define MFS_DISABLED     0x00000003L
#define MFS_CHECKED      0x00000008L
#define MFS_DEFAULT      0x00001000L

/* Common ids. */
#define IDOK      1
#define IDCANCEL  2
#define IDYES     6
#define IDNO      7
#define IDC_STATIC (-1)

/* The GPS screens: the seek, scan and settings dialogs, the status sheet's pages and their
   pictures. */
#define IDD_GPS_SETTINGS      179
#define IDD_GPS_SATELLITES    180
#define IDD_GPS_POSITION      181
#define IDD_GPS_NMEA          183
#define IDD_GPS_SEEK          225
#define IDD_GPS_SCAN          252
#define IDB_GPS_WORLD         226
#define IDB_GPS_SKY           227
#define IDB_GPS_TRACK_BUTTONS 230
#define IDB_GPS_STATUS_ICONS  232

/* The shell's screens: map selection, the options pages, the quick menus, about, legend and
   map information. */
#define IDD_MAP_SELECT        212
#define IDD_OPTIONS_GENERAL   186
#define IDD_OPTIONS_MAP_GPS   188
#define IDD_OPTIONS_VOICE     199
#define IDD_OPTIONS_POI       218
#define IDD_QUICK_MENU        126
#define IDD_QUICK_PLACES      254
#define IDD_ABOUT             104
#define IDD_MAP_LEGEND        201
#define IDD_MAP_INFO          197

/* The MyBook list, its place menu, its button pictures and the detail sheet's two pages. */
#define IDD_MYBOOK_LIST       246
#define IDD_MYBOOK_TEXT       247
#define IDD_MYBOOK_PICTURE    251
#define IDM_MYBOOK_PLACE      224
#define IDB_MYBOOK_BUTTONS    208

/* The places dialogs: the place editor, the My POI list with its menu and buttons, and the
   recent destinations list with its buttons. */
#define IDD_PLACE_EDIT        193
#define IDD_MY_POI            194
#define IDD_RECENT            214
#define IDM_MY_POI            187
#define IDB_MY_POI_BUTTONS    202
#define IDB_RECENT_BUTTONS    205

#endif
