// Marks a text for the translation template without translating it where it stands: for tables of
// plain C++ that no framework header may reach (the tray menu). The code that shows such a text looks
// it up in the catalog with wxGetTranslation. The framework's header defines the same marker.
#pragma once

#ifndef N_
#define N_(s) (s)
#endif
