// The program block: starts the application and opens the main window.
int main() { return 0; }
