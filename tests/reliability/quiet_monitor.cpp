/*
 * Lowers both request flags, each in its own atomic store.
 */
#include "reliability/quiet_monitor.h"

void QuietMonitor::ClearRequests() {
    cancel_.store(false);
    pause_.store(false);
}
