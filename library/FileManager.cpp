// FileManager
