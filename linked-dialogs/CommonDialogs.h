#pragma once
// The common dialogs that programs link in, in one include.
#include "AboutDlg.h"
#include "MsgDlg.h"
#include "QORColorDlg.h"
#include "QOROpenDialog.h"
