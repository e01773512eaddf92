// Counts that come from outside (server quantities, amounts read from
// server lines): read and added in 64 bits and clamped to the int range,
// so a hostile count never wraps a total to the other sign. No state.
#ifndef QV_BASE_SATURATING_H
#define QV_BASE_SATURATING_H

#include <climits>
#include <cstdint>
#include <cstdlib>

inline int saturating_add(int a, int b)
{
	const int64_t sum = static_cast<int64_t>(a) + b;
	if (sum > INT_MAX)
		return INT_MAX;
	if (sum < INT_MIN)
		return INT_MIN;
	return static_cast<int>(sum);
}

inline int saturating_sub(int a, int b)
{
	const int64_t difference = static_cast<int64_t>(a) - b;
	if (difference > INT_MAX)
		return INT_MAX;
	if (difference < INT_MIN)
		return INT_MIN;
	return static_cast<int>(difference);
}

// The decimal number at the start of text as atoi reads it (blanks, a
// sign, digits; 0 when there is none), but clamped: "2147483648" reads
// INT_MAX, not the low 32 bits.
inline int saturating_atoi(const char *text)
{
	const long long value = std::strtoll(text, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

#endif
