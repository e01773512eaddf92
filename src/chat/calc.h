// The calculator of the console command "calc": + - * / % and parentheses,
// L (level to experience) and X (experience to level) through the
// experience table, a "k" suffix for thousands and M for the last result.
// A shift-reduce evaluator over at most 256 tokens. Main thread only.
#ifndef QV_CHAT_CALC_H
#define QV_CHAT_CALC_H

enum {
	CALC_OK = 0,
	CALC_SYNTAX = 1,
	CALC_DIVISION_BY_ZERO = 2,
	CALC_MEMORY = 3,
	CALC_BAD_L = 4,
	CALC_BAD_X = 5
};

// Whole run: the error of the last evaluation, and its last good result.
extern int calc_error;
extern double calc_memory;

// The value of the expression (0 on error, with calc_error set).
double calc_evaluate(const char *expression);
// calc_error, which is then cleared.
int calc_take_error();
// Prints "<argument> = <result or error>"; returns 1.
int cmd_calc(char *text, int len);

#endif
