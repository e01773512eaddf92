// The data updater: brings the data files up to date from the mirrors. So
// far only the option that starts it. Main thread only.
#ifndef QV_UPDATER_UPDATE_H
#define QV_UPDATER_UPDATE_H

// Option (whole run): the start-up starts the updater.
extern int autoupdate;

#endif
