// Everything of the framework in one include.
#pragma once

#include "fw/app.h"
#include "fw/controls.h"
#include "fw/dialog.h"
#include "fw/file.h"
#include "fw/filedialog.h"
#include "fw/gdi.h"
#include "fw/handle.h"
#include "fw/image.h"
#include "fw/strings.h"
#include "fw/wnd.h"
#include "fw/worker.h"
