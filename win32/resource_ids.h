// The numbers of the Windows program's resources, shared by its resource script and its code.
#pragma once

#define IDI_WINDOW 101  // the window's icon: one 256 x 256 image, PNG-compressed
#define IDD_ERROR 201   // the error dialog
#define IDC_ERROR_ICON 202
#define IDC_ERROR_TEXT 203
#define IDC_ERROR_ABORT 204
#define IDD_REMOTE_PROGRESS 301  // the progress of a listing from a web server
#define IDC_PROGRESS_TEXT 302
#define IDC_PROGRESS_BAR 303
