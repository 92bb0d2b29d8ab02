#pragma once
// The Routine coroutine type lives with the object model (core/routine.h), since a component
// starts its own routines; this header stays for code that names the routines folder.

#include "platform/core/routine.h"
