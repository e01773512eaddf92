// Context menus: the pop-up menus offered on a right click. Main thread
// only.
#ifndef QV_GUI_CONTEXT_MENU_H
#define QV_GUI_CONTEXT_MENU_H

// Closes the open context menus; `force` also closes one under the mouse.
void cm_check_close(int force);

#endif
