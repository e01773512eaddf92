// The plain change callbacks that both programs' option tables use: a flag
// flipped, a count that refuses negative values, a folder name that always
// ends in "/". The option reader calls them with the option's variable;
// main thread.
#ifndef QV_CONFIG_OPTION_STORES_H
#define QV_CONFIG_OPTION_STORES_H

void change_var(int *var);
// Ignores a negative value.
void change_int(int *var, int value);
// Copies at most len characters, then a final "/" (the buffer holds
// len + 2); an empty name stays empty. The data folder changes through
// set_datadir, under its lock.
void change_dir_name(char *var, const char *value, int len);

#endif
