import type { AreaTexts } from '../../foundation/i18n/textTree';

// Loaded with the delete dialog.
export const groupTexts: AreaTexts = {
  en: {
    Chat: {
      groups: {
        deleteTitle: 'Delete Chat',
        deleteConfirm: 'Are you sure you want to delete this chat?',
        deleting: 'Deleting chat group...',
        deleted: 'chat group deleted successfully!',
        delete: 'Delete',
        cancel: 'Cancel',
      },
    },
  },
  ar: {
    Chat: {
      groups: {
        deleteTitle: 'حذف المحادثة',
        deleteConfirm: 'هل أنت متأكد أنك تريد حذف هذه المحادثة؟',
        deleting: 'جارٍ حذف المجموعة...',
        deleted: 'تم حذف المجموعة بنجاح!',
        delete: 'حذف',
        cancel: 'إلغاء',
      },
    },
  },
};
