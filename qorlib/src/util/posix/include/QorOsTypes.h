#pragma once
#include <pthread.h>

// The platform types that the utility classes hold. Each platform folder has its own version.
typedef pthread_t QOR_THREAD_ID;
typedef pthread_mutex_t QOR_MUTEX;
