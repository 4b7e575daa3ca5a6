// Placeholder: the file dialog component comes next.
