// User menus: the bar of menus the player writes as ".menu" files. So far
// only the option that switches them on and its callback, which flips it;
// the bar itself comes with the menus. Main thread only.
#ifndef QV_BOOKS_USER_MENUS_H
#define QV_BOOKS_USER_MENUS_H

// Option (whole run): the user-menus bar is shown once the HUD is set up.
extern int enable_user_menus;

// The option's change callback: flips it.
void toggle_user_menus(int *var);

#endif
