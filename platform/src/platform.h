#pragma once
// Thin adapters over the system libraries: window, drawing, text, sound,
// pictures, operating-system services and the embedded files.
#include "platform/src/assets.h"
#include "platform/src/audio.h"
#include "platform/src/bidi.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/os.h"
#include "platform/src/text.h"
#include "platform/src/types.h"
#include "platform/src/utf8.h"
#include "platform/src/window.h"
