// SPDX-License-Identifier: MIT
#pragma once

// Makes the process's character type UTF-8 when the environment's locale is not (the C locale of
// a clean environment, cron or a remote shell, or a legacy 8-bit one), before Qt reads it: Qt
// switches to UTF-8 by itself, but some versions say so at every start in lines of their own.
// The same language in UTF-8 is taken where it is installed, else C.UTF-8. Only the character type
// changes; every other category keeps what the environment named. It goes through the
// environment, which Qt reads again, so the call must come before Qt's application object.
void useUtf8Locale();
