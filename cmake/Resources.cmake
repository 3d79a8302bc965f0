# Embedded files (background image, settings icon), built as binary data.
