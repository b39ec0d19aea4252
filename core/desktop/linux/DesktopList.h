// Every desktop Lumora drives, one line each, in the order their session names are matched: the
// name of the function in its backend file that describes it (NameDesktop()). The table, the names
// in the messages and the checks of the documentation all come from this list.
LUMORA_DESKTOP(Gnome)
LUMORA_DESKTOP(Cinnamon)
LUMORA_DESKTOP(Mate)
LUMORA_DESKTOP(Plasma)
LUMORA_DESKTOP(Xfce)
LUMORA_DESKTOP(Lxqt)
LUMORA_DESKTOP(Lxde)
LUMORA_DESKTOP(Sway)
LUMORA_DESKTOP(LayerShell)
LUMORA_DESKTOP(X11)
