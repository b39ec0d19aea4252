// FolderManager
