/*
 * Evaluates a typed arithmetic expression and prints the outcome to the chat. calc_evaluate pushes
 * one token at a time on a stack and, after each push, lets reduce collapse whatever the top
 * tokens complete; an end marker pushed last forces the remaining sum. Failures travel through the
 * shared calc_error, which stops the loops. A good result is kept in calc_memory for M in a later
 * expression; a failed one leaves it as it was.
 */
#include "chat/calc.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/asc.h"
#include "chat/chat.h"
#include "hud/stats_bar.h"

// Whole run.
int calc_error = CALC_OK;
double calc_memory = 0;

namespace
{
// Kinds start at 1 because calc_stack::kind answers 0 where the stack has no such token, which
// must match no kind.
enum token_kind {
	T_OPEN = 1,
	T_CLOSE,
	T_ADD,
	T_SUB,
	T_MUL,
	T_DIV,
	T_NUMBER,
	T_END,
	T_XP_TO_LEVEL,
	T_LEVEL_TO_XP,
	T_MOD
};

struct token {
	int kind;
	double value;
};

const size_t max_stack = 256;

struct calc_stack {
	std::vector<token> t;

	bool push(const token &tok)
	{
		if (t.size() >= max_stack) {
			calc_error = CALC_MEMORY;
			return false;
		}
		t.push_back(tok);
		return true;
	}
	token pop()
	{
		if (t.empty()) {
			calc_error = CALC_MEMORY;
			return {T_END, 0};
		}
		token top = t.back();
		t.pop_back();
		return top;
	}
	// From the top: 1 the top itself.
	int kind(size_t from_top) const
	{
		return from_top <= t.size() ? t[t.size() - from_top].kind : 0;
	}
	// Unlike kind, this has no bounds check: look at kind for the same depth first, as reduce
	// does.
	double value(size_t from_top) const
	{
		return t[t.size() - from_top].value;
	}
};

token next_token(const char *&at)
{
	while (*at == ' ')
		at++;
	switch (*at) {
	case '\0': return {T_END, 0};
	case '%': at++; return {T_MOD, 0};
	case '(': at++; return {T_OPEN, 0};
	case ')': at++; return {T_CLOSE, 0};
	case '*': at++; return {T_MUL, 0};
	case '+': at++; return {T_ADD, 0};
	case '-': at++; return {T_SUB, 0};
	case '/': at++; return {T_DIV, 0};
	case 'L':
	case 'l': at++; return {T_LEVEL_TO_XP, 0};
	case 'X':
	case 'x': at++; return {T_XP_TO_LEVEL, 0};
	case 'M':
	case 'm': at++; return {T_NUMBER, calc_memory};
	default: break;
	}
	if (*at >= '0' && *at <= '9') {
		char *end;
		// The digit test above guarantees that strtod consumes something, so the scan advances; a
		// number cannot start with a point. 2.5k gives 2500.
		double v = strtod(at, &end);
		at = end;
		if (*at == 'k' || *at == 'K') {
			v *= 1000;
			at++;
		}
		return {T_NUMBER, v};
	}
	calc_error = CALC_SYNTAX;
	return {T_END, 0};
}

// Experience at a (fractional) level, between the table's entries.
double level_to_xp(double v)
{
	// Written as a negated range so that NaN, which fails both comparisons, is refused as well.
	if (!(v >= 0 && v <= EXP_LEVELS - 1)) {
		calc_error = CALC_BAD_L;
		return 0;
	}
	int i = (int)v;
	if (i >= EXP_LEVELS - 1)
		return exp_lev[EXP_LEVELS - 1];
	return exp_lev[i] + (v - i) * ((double)exp_lev[i + 1] - exp_lev[i]);
}

// The (fractional) level that experience v reaches.
double xp_to_level(double v)
{
	if (!(v >= 0 && v <= exp_lev[EXP_LEVELS - 1])) {
		calc_error = CALC_BAD_X;
		return 0;
	}
	int i = 0;
	while (i < EXP_LEVELS - 1 && exp_lev[i] < v)
		i++;
	// Nothing lies below entry 0: no experience is level 0.
	if (i == 0)
		return 0;
	// The loop left exp_lev[i - 1] < v <= exp_lev[i], so the divisor is above zero; v equal to
	// entry i gives exactly i.
	return (i - 1) + (v - exp_lev[i - 1]) / ((double)exp_lev[i] - exp_lev[i - 1]);
}

void replace_top(calc_stack &s, int count, double value)
{
	for (int i = 0; i < count; i++)
		s.pop();
	s.push({T_NUMBER, value});
}

// One reduction on the top of the stack; false when none applies.
bool reduce(calc_stack &s)
{
	const int k1 = s.kind(1), k2 = s.kind(2), k3 = s.kind(3), k4 = s.kind(4);
	if (k1 == T_NUMBER && k2 == T_LEVEL_TO_XP) {
		replace_top(s, 2, level_to_xp(s.value(1)));
		return calc_error == CALC_OK;
	}
	if (k1 == T_NUMBER && k2 == T_XP_TO_LEVEL) {
		replace_top(s, 2, xp_to_level(s.value(1)));
		return calc_error == CALC_OK;
	}
	// Products reduce as soon as the right operand arrives, hence from the left: 8/2*3 is 4*3 =
	// 12.
	if (k1 == T_NUMBER && k3 == T_NUMBER && (k2 == T_MUL || k2 == T_DIV || k2 == T_MOD)) {
		double a = s.value(3), b = s.value(1);
		if (k2 != T_MUL && b == 0) {
			calc_error = CALC_DIVISION_BY_ZERO;
			return false;
		}
		replace_top(s, 3, k2 == T_MUL ? a * b : k2 == T_DIV ? a / b : fmod(a, b));
		return true;
	}
	// A sum waits for the token after it, so that a product can take the right operand first: in
	// 2+3*4 nothing happens at *, then 3*4 becomes 12 and the end marker gives 14. The token seen
	// is put back afterwards.
	if ((k1 == T_CLOSE || k1 == T_ADD || k1 == T_SUB || k1 == T_END) && k2 == T_NUMBER &&
	    (k3 == T_ADD || k3 == T_SUB) && k4 == T_NUMBER) {
		token next = s.pop();
		double b = s.pop().value;
		s.pop();
		double a = s.pop().value;
		s.push({T_NUMBER, k3 == T_ADD ? a + b : a - b});
		s.push(next);
		return true;
	}
	if (k1 == T_CLOSE && k2 == T_NUMBER && k3 == T_OPEN) {
		s.pop();
		double v = s.pop().value;
		replace_top(s, 1, v);
		return true;
	}
	// The marker goes only when a lone number lies under it. For an empty text, 2 3 or -5 it
	// stays, and calc_evaluate reports a syntax error.
	if (k1 == T_END && k2 == T_NUMBER && s.t.size() == 2) {
		s.pop();
		return true;
	}
	return false;
}

void reduce_all(calc_stack &s)
{
	// Ends because every successful reduction leaves the stack shorter.
	while (calc_error == CALC_OK && reduce(s))
		;
}
} // namespace

double calc_evaluate(const char *expression)
{
	calc_error = CALC_OK;
	calc_stack s;
	const char *at = expression;
	for (;;) {
		token tok = next_token(at);
		if (tok.kind == T_END || calc_error != CALC_OK)
			break;
		if (!s.push(tok))
			break;
		reduce_all(s);
	}
	if (calc_error != CALC_OK)
		return 0;
	if (s.t.size() >= max_stack) {
		calc_error = CALC_MEMORY;
		return 0;
	}
	s.push({T_END, 0});
	reduce_all(s);
	if (calc_error != CALC_OK)
		return 0;
	if (s.t.size() != 1 || s.t[0].kind != T_NUMBER) {
		calc_error = CALC_SYNTAX;
		return 0;
	}
	calc_memory = s.t[0].value;
	return calc_memory;
}

int calc_take_error()
{
	int error = calc_error;
	calc_error = CALC_OK;
	return error;
}

int cmd_calc(char *text, int)
{
	// The table is fixed; building it here spares the calculator an order
	// of start-up.
	if (exp_lev[1] == 0)
		compute_exp_level_table();
	double r = calc_evaluate(text);
	char line[100];
	// Indexed by the CALC_ codes, so the order must follow that enum.
	static const char *const errors[] = {"", "Erreur de syntaxe", "Division par z\xe9ro", "Erreur de m\xe9moire",
					     "Mauvais argument pour L", "Mauvais argument pour X"};
	int error = calc_take_error();
	if (error != CALC_OK)
		safe_snprintf(line, sizeof(line), "%s = %s", text, errors[error]);
	else if (r == floor(r))
		safe_snprintf(line, sizeof(line), "%s = %.0f", text, r);
	else
		safe_snprintf(line, sizeof(line), "%s = %.2f", text, r);
	append_chat_text_colored(chat_color::orange1, CHAT_SERVER, line, -1);
	return 1;
}
