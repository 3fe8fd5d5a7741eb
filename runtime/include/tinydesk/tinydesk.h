// Every facility of the runtime.
//
// How the runtime is built, and why: the runtime is one shared library,
// libtinydesk.so, that every program and every module (modules/NAME, loaded by
// name through the library facility) links. A module such as the 3D engine
// draws into the program's own screen and windows and reads its keys, so it
// must see the one copy of the runtime's state that the program uses; linking
// the same shared library gives it that with nothing more to keep in step. A
// table of host calls handed to each module would have to list, and keep in
// step, every call a module may make; a static runtime would give each module
// a second, empty copy of every facility. The library lies beside the
// programs and modules in the build's bin/ folder, and each of them finds it
// through an RPATH relative to itself ($ORIGIN), never through the
// environment. Inside the library calls stay direct (no interposition), so the
// drawing primitives cost what they did in a static build.
#pragma once

#include "tinydesk/arith.h"
#include "tinydesk/array.h"
#include "tinydesk/date.h"
#include "tinydesk/console.h"
#include "tinydesk/desktop.h"
#include "tinydesk/draw.h"
#include "tinydesk/engine3d.h"
#include "tinydesk/escape.h"
#include "tinydesk/event.h"
#include "tinydesk/font.h"
#include "tinydesk/file.h"
#include "tinydesk/gadget.h"
#include "tinydesk/image.h"
#include "tinydesk/keyboard.h"
#include "tinydesk/library.h"
#include "tinydesk/list.h"
#include "tinydesk/math.h"
#include "tinydesk/memory.h"
#include "tinydesk/mouse.h"
#include "tinydesk/movie.h"
#include "tinydesk/program.h"
#include "tinydesk/random.h"
#include "tinydesk/requester.h"
#include "tinydesk/screen.h"
#include "tinydesk/sprite.h"
#include "tinydesk/text.h"
#include "tinydesk/types.h"
#include "tinydesk/win32.h"
#include "tinydesk/window.h"
