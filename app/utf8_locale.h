// Qt works in UTF-8: when the locale's character type is another, Qt
// switches LC_CTYPE to a UTF-8 one, and from Qt 6.8 on says so in four lines
// on standard error, which would come before every message of the program.
#pragma once

// Makes that switch first, in the environment, where Qt then finds it: the
// locale's own language in UTF-8 where the C library has it, else C.UTF-8.
// The other categories keep what they had. To be called before anything of
// Qt starts; leaves a locale that the C library lacks as it is.
void UseUtf8CharacterType();
