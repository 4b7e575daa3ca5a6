#pragma once
// Placeholder: the file dialog component comes next.
