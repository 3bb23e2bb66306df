import type { AreaTexts } from '../../foundation/i18n/textTree';

export const modelTexts: AreaTexts = {
  en: {
    Chat: {
      notSet: 'Not Set',
      smsDeviceConnected: 'Device connected successfully!',
      labels: {
        adding: 'Adding category...',
        added: 'Category added successfully!',
        editing: 'Editing category...',
        edited: 'Category edited successfully!',
        deleting: 'Deleting category...',
        deleted: 'Category deleted successfully!',
      },
      groupOrder: {
        updating: 'Updating chat group...',
        updated: 'chat group updated successfully!',
      },
    },
  },
  ar: {
    Chat: {
      notSet: 'غير محدد',
      smsDeviceConnected: 'تم ربط الجهاز بنجاح!',
      labels: {
        adding: 'جارٍ إضافة الفئة...',
        added: 'تمت إضافة الفئة بنجاح!',
        editing: 'جارٍ تعديل الفئة...',
        edited: 'تم تعديل الفئة بنجاح!',
        deleting: 'جارٍ حذف الفئة...',
        deleted: 'تم حذف الفئة بنجاح!',
      },
      groupOrder: {
        updating: 'جارٍ تحديث مجموعة المحادثة...',
        updated: 'تم تحديث مجموعة المحادثة بنجاح!',
      },
    },
  },
};
