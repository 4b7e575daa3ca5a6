// Placeholder: the open-file dialog layer comes next.
