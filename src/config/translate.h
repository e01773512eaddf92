// Translatable texts: fixed buffers registered at start-up under a group and
// an identifier with their English default, overwritten by the chosen
// language's string files. Every module prints them directly.
#ifndef QV_CONFIG_TRANSLATE_H
#define QV_CONFIG_TRANSLATE_H

// errors.xml, group "misc"
extern char reg_error_str[15];
// errors.xml, group "load"
extern char cant_open_file[35];

#endif
