// The media-view loader threads.
#include "views/MediaViewThreads.h"

void MediaViewLoaderThread::WakeAndWait()
{
    jobCondition.wakeOne();
    wait();
}
