// The scan thread the recovery window owns: the scan engine's
// QThreadIPhoneRecovery, or the stand-in while the engine's class is not built.
#pragma once

#if __has_include("scan/QThreadIPhoneRecovery.h")
#include "scan/QThreadIPhoneRecovery.h"
#else
#include "recovery/standin/QThreadIPhoneRecovery.h"
#endif
