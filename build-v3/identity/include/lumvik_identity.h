// The program's identity, generated from the top-level CMakeLists.txt.
#pragma once

#define LUMVIK_NAME "Lumvik"
#define LUMVIK_VERSION "1.0.0"
#define LUMVIK_CAPTION "Lumvik (20160602)"
#define LUMVIK_DESKTOP_ID "org.lumvik.Lumvik"
