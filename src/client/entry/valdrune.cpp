// The valdrune program: the process entry of the client.
#include "client/main.h"

int main(int argc, char **argv)
{
	return client_entry(argc, argv);
}
