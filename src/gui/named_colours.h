// Named colours: the interface colours that modules look up by name.
// Main thread only.
#ifndef QV_GUI_NAMED_COLOURS_H
#define QV_GUI_NAMED_COLOURS_H

// Start-up: reads "named_colours.xml" (not read yet: the built-in colours
// stand).
void init_named_colours();

#endif
