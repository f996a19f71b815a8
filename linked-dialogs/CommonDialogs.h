#pragma once
// The common dialogs that programs link in, in one include.
#include "linked-dialogs/AboutDlg.h"
#include "linked-dialogs/MsgDlg.h"
#include "linked-dialogs/QORColorDlg.h"
#include "linked-dialogs/QOROpenDialog.h"
