// Linked against the add-on libraries and the host library and never run: the link fails when
// an add-on calls a host operation that the host library does not define.
int main() {
  return 0;
}
