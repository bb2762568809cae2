/*
 * Defines the one process-wide run state that the window and workers share.
 */
#include "runstate.h"

DISKTEST_RUN_STATE g_runState;
