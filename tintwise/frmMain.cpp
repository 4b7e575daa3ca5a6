// Filled in next.
#include "frmMain.h"
